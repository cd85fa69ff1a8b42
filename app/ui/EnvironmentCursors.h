// Loads the environment's shared mouse cursors from the resource table at
// start-up, and registers the program's own cursor resources.
#pragma once

class CEnvironment;

// Cursor 1 is the system arrow, the others their resources; a cursor that
// cannot be loaded stays null. Cursors 13 and 14 are one cursor loaded twice.
void LoadEnvironmentCursors(CEnvironment* env);

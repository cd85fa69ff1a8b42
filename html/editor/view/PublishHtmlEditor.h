// The HTML editor and its tool bar as the publishing window's editor.
#pragma once

// Makes the publishing window use the HTML editor.
void InstallPublishHtmlEditor();

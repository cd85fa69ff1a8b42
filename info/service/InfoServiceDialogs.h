// Installs the information service's dialogs where the page frame opens
// them (the firm's dialog of 资讯信息, the user-grade wizard).
#pragma once

void InstallInfoServiceDialogs();

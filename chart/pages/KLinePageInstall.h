// Makes the K-line page the page that chart hosts create for their K-line
// cut (page states 4 and 5), and lets page files hold K-line pages.
#pragma once

void InstallKLinePage();

#include "frames/DataDownloadOpener.h"

std::function<bool()>& DataDownloadOpener() {
    static std::function<bool()> opener;
    return opener;
}

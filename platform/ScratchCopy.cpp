/*
 * Duplicates a folder tree, hard-linking the files the caller agrees to share and copying the
 * bytes of the others. CopyScratchTree creates the target and converts the paths once, then
 * CopyScratchTreeNative recurses through the folders and falls back on CopyFileBytesNative for
 * what is not linked. The first failure ends the walk and returns its path in error; what was
 * copied until then stays.
 */
#include "platform/ScratchCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace files {
namespace {

bool CopyFileBytesNative(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = out >= 0;
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // Zero is the end of the file and means success; a negative count is a real error.
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            // write may take fewer bytes than asked, so the loop goes on from done until the whole
            // block is out.
            const ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            if (ok) done += w;
        }
    }
    ::close(in);
    // Some write errors are reported only by close, so its result counts too.
    if (out >= 0 && ::close(out) != 0) ok = false;
    return ok;
}

bool CopyScratchTreeNative(const std::string& from, const std::string& to, const std::string& skip,
                           const std::function<bool(std::string_view)>& share, std::string& error) {
    // An existing folder is accepted, as the root has already been made by CreateFolderTree.
    if (::mkdir(to.c_str(), 0755) != 0 && errno != EEXIST) {
        error = to;
        return false;
    }
    DIR* d = ::opendir(from.c_str());
    if (!d) {
        error = from;
        return false;
    }
    bool ok = true;
    while (ok) {
        const dirent* e = ::readdir(d);
        if (!e) break;
        const std::string_view name(e->d_name);
        if (name == "." || name == "..") continue;
        const std::string source = from + "/" + std::string(name), target = to + "/" + std::string(name);
        // Compared as text, so skip matches only when spelled as the walk builds it: from, '/',
        // name.
        if (source == skip) continue;
        struct stat st {};
        // lstat looks at the link itself, not its target. An entry that has vanished since readdir
        // is passed over without an error.
        if (::lstat(source.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
        if (S_ISDIR(st.st_mode)) {
            ok = CopyScratchTreeNative(source, target, skip, share, error);
        } else if (S_ISREG(st.st_mode)) {
            // When linking fails, for instance across file systems, the file is copied instead.
            if (share && share(name) && ::link(source.c_str(), target.c_str()) == 0) continue;
            ok = CopyFileBytesNative(source, target);
            if (!ok) error = source;
        }
    }
    ::closedir(d);
    return ok;
}

}  // namespace

bool CopyScratchTree(std::string_view from, std::string_view to, std::string_view skip,
                     const std::function<bool(std::string_view nativeName)>& share, std::string& error) {
    if (!CreateFolderTree(to)) {
        error = std::string(to);
        return false;
    }
    const std::string source = path::ToNative(from), target = path::ToNative(to);
    if (source.empty() || target.empty()) {
        error = std::string(source.empty() ? from : to);
        return false;
    }
    return CopyScratchTreeNative(source, target, skip.empty() ? std::string() : path::ToNative(skip), share, error);
}

}  // namespace files

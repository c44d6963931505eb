#pragma once

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace orvanta {

// The messages the program gives for a failed file operation, in the words of
// the runtime it was first built on; the one table every layer uses:
//
//   ENOENT with the folder present        "File not found"    (the file is missing)
//   ENOENT without the folder, ENOTDIR,
//   ENAMETOOLONG, EINVAL, ELOOP, EILSEQ    "Invalid filename"  (the path leads nowhere)
//   EACCES, EPERM, EROFS, EISDIR,
//   ETXTBSY                                "File access denied"
//   ENOSPC, EDQUOT, EFBIG                  "Disk full"
//   anything else                          "I/O error %d" with the errno value
//
// `path` (in the file system's encoding) is the file the operation was on; it
// decides between the first two. Standard library only, for the readers that
// have no Qt.
inline std::string errnoText(int errnoValue, const std::string& path)
{
    switch (errnoValue) {
    case ENOENT: {
        // POSIX says ENOENT both for a missing file and for a missing folder on
        // the way to it; the two get different messages.
        if (path.empty())
            return "Invalid filename";
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::absolute(path, ec).parent_path();
        return !ec && std::filesystem::is_directory(folder, ec) ? "File not found" : "Invalid filename";
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
    case EILSEQ: return "Invalid filename";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return "File access denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "Disk full";
    default: return "I/O error " + std::to_string(errnoValue);
    }
}

}  // namespace orvanta

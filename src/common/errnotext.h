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

// What the runtime's words leave open, in a few words: why the path leads
// nowhere or may not be written. Empty where the words say it all.
inline std::string errnoCause(int errnoValue, const std::string& path)
{
    switch (errnoValue) {
    case ENOENT:
        if (path.empty())
            return "no file name was given";
        return errnoText(errnoValue, path) == "Invalid filename" ? "the folder does not exist" : "";
    case ENOTDIR: return "a part of the path is a file, not a folder";
    case ENAMETOOLONG: return "the name is too long";
    case EINVAL:
    case EILSEQ: return "the name holds characters the file system does not take";
    case ELOOP: return "the path loops through symbolic links";
    case EACCES:
    case EPERM: return "no permission";
    case EROFS: return "the disk is read-only";
    case EISDIR: return "it is a folder";
    case ETXTBSY: return "the file is in use";
    case EDQUOT: return "the disk quota is used up";
    case EFBIG: return "the file has grown to the largest size allowed";
    default: {
        const std::string system = std::error_code(errnoValue, std::generic_category()).message();
        return errnoText(errnoValue, path).rfind("I/O error", 0) == 0 ? system : "";
    }
    }
}

// The message of a failed file operation as the user sees it: the runtime's
// words, the file, and the cause where it helps:
// "Invalid filename: /home/ann/Reports/awards.prn (the folder does not exist)".
inline std::string fileErrorMessage(int errnoValue, const std::string& path)
{
    std::string text = errnoText(errnoValue, path);
    if (!path.empty())
        text += ": " + path;
    const std::string cause = errnoCause(errnoValue, path);
    if (!cause.empty())
        text += " (" + cause + ")";
    return text;
}

}  // namespace orvanta

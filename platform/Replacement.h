#pragma once

#include <string>

#include "platform/Problem.h"

// What a symbolic link under the file's name means. follow: the file it leads to is replaced,
// as for an output the user named. replace: the link itself is replaced and nothing is
// written through it, nor through a link under the temporary name; for the files of a folder
// the program owns (an experiment's), where anyone who can write to the folder could have
// planted one.
enum class AtLink { follow, replace };

// A file's new content, written beside it under a temporary name and put in its place only
// when whole and on the disk: a stop, a crash or a full disk never leaves half of it under the
// real name, and a failure leaves the file as it was. The file replaced is the one that a
// symbolic link leads to, as when a file is written in place. Every output of the programs
// that replaces a file goes through here.
class Replacement {
public:
    // A temporary file of its own beside the file: ".NAME.XXXXXX" followed by suffix.
    static Replacement beside(const std::string& path, const std::string& suffix,
                              AtLink atLink = AtLink::follow);
    // The temporary file NAME.partial beside the file: what a kill leaves of it keeps that
    // name, for the work to go on from.
    // With AtLink::replace, whatever has that name is removed and the file made anew.
    static Replacement partial(const std::string& path, AtLink atLink = AtLink::follow);

    Replacement(Replacement&& other) noexcept;
    Replacement& operator=(Replacement&&) = delete;
    Replacement(const Replacement&) = delete;
    ~Replacement();

    // Open for writing; -1 when the temporary file could not be made (error() says why, with
    // the system's errno).
    int fd() const { return fd_; }
    const std::string& temporary() const { return temporary_; }
    const std::string& target() const { return target_; }
    const Problem& error() const { return error_; }

    // Flushes the temporary file to the disk, closes it and renames it onto the target. The
    // reason it could not, or none; the temporary file is gone either way.
    Problem commit();
    // Closes and removes the temporary file, leaving the target as it was.
    void abandon();

private:
    Replacement(std::string target, std::string temporary, int fd, Problem error);
    // None made, errno kept as the system set it.
    static Replacement failed(const std::string& target, const std::string& what);

    std::string target_;
    std::string temporary_;
    int fd_;
    Problem error_;
};

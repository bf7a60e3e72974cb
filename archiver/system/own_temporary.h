#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "system/directory_handle.h"
#include "system/files.h"

namespace zok {

// A file this run made under a unique name that begins with the temporary prefix. The run
// holds the file's lock for as long as the name is the file's, so that a run which meets the
// file and can take its lock knows that its maker is gone.
class OwnTemporary {
public:
    OwnTemporary() = default;
    ~OwnTemporary() { remove(); }
    OwnTemporary(OwnTemporary&& other) noexcept { *this = std::move(other); }
    OwnTemporary& operator=(OwnTemporary&& other) noexcept;
    OwnTemporary(const OwnTemporary&) = delete;
    OwnTemporary& operator=(const OwnTemporary&) = delete;

    // Makes the file in `directory`, shown as `shown_directory` ("" or ending in '/'): the
    // prefix, six random characters, `suffix`; `mode` before the umask. Returns a descriptor
    // open for reading and writing, or -1.
    int create(std::shared_ptr<DirectoryHandle> directory, const std::string& shown_directory, std::string_view suffix,
               unsigned mode);
    bool exists() const { return directory_ != nullptr; }
    // The name to show, as the directory was given.
    const std::string& path() const { return path_; }
    const std::shared_ptr<DirectoryHandle>& directory() const { return directory_; }
    const std::string& shown_directory() const { return shown_directory_; }

    // The file takes its final name, replacing what is there; 0, or errno and the file stays
    // a temporary.
    int put_in_place(const DirectoryHandle& target, std::string_view name);
    int put_in_place(const std::string& path);
    // Gives the file the permission bits that `attribute` asks for (see set_attributes).
    void set_attributes(std::uint16_t attribute) const;
    void remove();
    // The file stays for the user, unlocked, under a name that no sweep takes (the new
    // archive after a copy back that failed): the prefix, "KEPT-", its random part. Returns
    // the name to show.
    std::string keep();

private:
    void forget();

    std::shared_ptr<DirectoryHandle> directory_;
    std::string shown_directory_;
    std::string name_;
    std::string path_;
    int lock_fd_ = -1;
};

// Removes what runs that are gone left in a directory this run uses: every temporary whose
// lock can be taken. Each directory is looked at once per run.
class LeftoverSweep {
public:
    void sweep(const DirectoryHandle& directory);

private:
    std::vector<FileIdentity> swept_;
};

}  // namespace zok

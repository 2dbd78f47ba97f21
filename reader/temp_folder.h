// A private folder for the temporary files of one running program: created
// inside the user's temporary folder with a unique name and mode 0700, so no
// other user can place links there and two running copies never share page
// files; removed with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>

class CTempFolder {
public:
    CTempFolder() = default;
    ~CTempFolder() { Remove(); }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    // Creates "<parent>/vellumine-<pid>-XXXXXX". False (and an empty Path) if it
    // cannot be made; FailureMessage then says so to the user.
    bool Create(const std::filesystem::path& parent);
    // What the user is told when Create failed: no page can be shown, the
    // folder tried and the system's reason. Empty after a success.
    const std::u16string& FailureMessage() const { return m_strFailure; }
    // Deletes the folder and its contents; errors are ignored.
    void Remove();
    const std::filesystem::path& Path() const { return m_path; }

    // Removes the folders in `parent` that running copies of this program
    // made and left behind when they were killed: named for a process that
    // no longer exists, owned by this user, real folders (not links).
    // Returns how many were removed.
    static int RemoveStaleFolders(const std::filesystem::path& parent);

private:
    std::filesystem::path m_path;
    std::u16string m_strFailure;
};

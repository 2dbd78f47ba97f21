// A private folder for the temporary files of one running program: created
// inside the user's temporary folder with a unique name and mode 0700, so no
// other user can place links there and two running copies never share page
// files; removed with everything in it when the object goes.
#pragma once

#include <filesystem>

class CTempFolder {
public:
    CTempFolder() = default;
    ~CTempFolder() { Remove(); }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    // Creates "<parent>/vellumine-XXXXXX". False (and an empty Path) if it
    // cannot be made.
    bool Create(const std::filesystem::path& parent);
    // Deletes the folder and its contents; errors are ignored.
    void Remove();
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

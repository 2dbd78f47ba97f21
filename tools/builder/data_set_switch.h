// How a build's files become the data set in the target folder: whole, or
// not at all (docs/data-set-build.md).
//
//   Prepare  under the target's exclusive lock: finishes a replacement a
//            dead builder left half done, removes the build folders of
//            builders that no longer run, and makes this build's folder,
//            marked as in use for as long as this object lives;
//   Seal     writes every file of the build folder to the disk, and the
//            manifest naming each file's size and checksum;
//   Switch   under the exclusive lock: writes the switch record, renames
//            the files into place, the manifest last, and removes the
//            record. A rename that fails puts the old set back.
//
// Readers take the lock shared while they open a set, so they never see a
// switch under way; a switch that a dead builder left half done is read as
// the new set, from the switch record (store/data_set_files.h).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/file_lock.h"

// Called before each step of Seal and Switch with the step's name
// ("sync Index-fl.h", "rename Index-fl.h", "remove switch record", ...). A
// nonzero result makes the step fail as if the system had said that error
// number. For tests that fail or kill a build at each step.
using BuildStepHook = std::function<int(const std::string& step)>;

class CDataSetSwitch {
public:
    // The file in a build folder whose lock says that its builder runs.
    static constexpr const char* kOwnerName = ".owner";
    // Where the old files are kept (hard links) while a switch runs.
    static constexpr const char* kOldFolderName = "old";

    CDataSetSwitch() = default;
    CDataSetSwitch(const CDataSetSwitch&) = delete;
    CDataSetSwitch& operator=(const CDataSetSwitch&) = delete;

    // Creates `outDir` if needed; see above. *buildDir is the new build
    // folder inside it. False with *error when the folder cannot be made
    // or the lock cannot be had, or a replacement left half done cannot be
    // finished.
    bool Prepare(const std::filesystem::path& outDir, std::filesystem::path* buildDir, std::string* error);
    // See above. False with *error naming the file and the system's reason.
    bool Seal(std::string* error);
    // See above. False with *error when the set could not be put in place;
    // the old set is then in place again, unless *error says otherwise
    // (KeepBuildFolder).
    bool Switch(std::string* error);

    // True when the build folder holds part of the live set (a switch that
    // failed and could not be undone) and must not be removed.
    bool KeepBuildFolder() const { return m_keepBuildFolder; }
    const std::filesystem::path& BuildDir() const { return m_buildDir; }

    BuildStepHook hook;

private:
    int Step(const std::string& name) const { return hook ? hook(name) : 0; }
    bool FinishInterruptedSwitch(std::string* error);
    void RemoveDeadBuildFolders();
    bool MakeBuildFolder(std::string* error);
    bool KeepOldFiles(std::string* error);
    bool WriteSwitchRecord(std::string* error);
    // Undoes the first `moved` renames of a switch.
    bool Undo(std::size_t moved);
    bool RemoveSwitchRecord(std::string* error);

    std::filesystem::path m_outDir;
    std::filesystem::path m_buildDir;
    platform::FileLock m_lock;   // the target's lock file
    platform::FileLock m_owner;  // the build folder's owner file, held exclusive
    bool m_keepBuildFolder = false;
};

#pragma once

// Identifiers of the texts in the string table of the resource library, the same in every
// language; each with what the English text says.
namespace stringid {

constexpr unsigned kOk = 100;                      // "OK"
constexpr unsigned kCancel = 101;                  // "Cancel"
constexpr unsigned kYes = 102;                     // "Yes"
constexpr unsigned kNo = 103;                      // "No"
constexpr unsigned kNotAdmin = 138;                // not enough privileges: log on as an administrator
constexpr unsigned kRestartForProduct = 139;       // restart for the product's changes to take effect?
constexpr unsigned kSystemNotAdequate = 140;       // the operating system is not adequate for the product
constexpr unsigned kNewerDetected = 141;           // a newer version is installed: uninstall it first
constexpr unsigned kOverInstallation = 142;        // another version is installed: replace it?
constexpr unsigned kUninstallation = 143;          // remove the product from this computer?
constexpr unsigned kDisconnectBeforeInstall = 144;    // disconnect the equipment before installing
constexpr unsigned kDisconnectBeforeUninstall = 145;  // disconnect the equipment before uninstalling
constexpr unsigned kInstalling = 146;              // "Installing [ProductName]"
constexpr unsigned kRepairing = 147;               // "Repairing [ProductName]"
constexpr unsigned kUninstalling = 148;            // "Uninstalling [ProductName]"
constexpr unsigned kInstalled = 149;               // the product has been installed
constexpr unsigned kRepaired = 150;                // the product has been repaired
constexpr unsigned kUninstalled = 151;             // the product has been uninstalled
constexpr unsigned kNotEnoughDiscSpace = 152;      // not enough disc space: the installation ends
constexpr unsigned kDependenciesFirst = 153;       // these components are required (list follows)
constexpr unsigned kDependenciesLast = 154;        // install them before the product
constexpr unsigned kRepairQuestion = 155;          // repair the product?
constexpr unsigned kInterruptedFirst = 156;        // the installation was interrupted
constexpr unsigned kInterruptedLast = 157;         // the system was not changed: run it again later
constexpr unsigned kDisconnectDevice = 158;        // make sure no phone is connected
constexpr unsigned kRestart = 159;                 // the computer needs a restart: restart now?
constexpr unsigned kWindowsNotSupported = 160;     // this Windows is not supported: installation cancelled
constexpr unsigned kNewerInstalled = 161;          // a more recent version is installed: uninstall it first
constexpr unsigned kFinish = 162;                  // "Finish" (button)
constexpr unsigned kShowReadme = 164;              // "Show the readme file" (check box)
constexpr unsigned kLaunchProgram = 165;           // "Launch the program" (check box)
constexpr unsigned kFinishHeadline = 167;          // the product has been installed (finish dialog)
constexpr unsigned kNextStep = 168;                // "Next Step:"
constexpr unsigned kHelp = 169;                    // where to find help on connecting the phone
constexpr unsigned kClosing = 170;                 // click Finish to exit the wizard
constexpr unsigned kInstalledExceptFailed = 171;   // installed except these failed components (list follows)
constexpr unsigned kSealBroken = 172;              // the files were changed after they were sealed (file follows)
constexpr unsigned kItemsFailed = 173;             // these components failed (list follows)
constexpr unsigned kLogFileTells = 174;            // the log file tells what went wrong (name follows)
// The download window: its lines take arguments, %1, %2 and %3, which Setup fills in itself.
constexpr unsigned kDownloading = 175;             // "Downloading %1" (the item's name)
constexpr unsigned kDoneOfTotal = 176;             // "%1 of %2 (%3/s)": done, total, speed
constexpr unsigned kDoneOnly = 177;                // "%1 (%2/s)": done, speed (the total unknown)
constexpr unsigned kBytes = 178;                   // "%1 bytes"
constexpr unsigned kKilobytes = 179;               // "%1 KB"
constexpr unsigned kMegabytes = 180;               // "%1 MB"
constexpr unsigned kGigabytes = 181;               // "%1 GB"
constexpr unsigned kDecimalSeparator = 182;        // "." (between a number's whole part and its tenths)

}  // namespace stringid

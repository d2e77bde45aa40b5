#pragma once

#include <string>

// File-system chores of the app.
class IOHelper {
public:
    IOHelper() = delete;

    // Creates the folder and any missing parents when no folder exists there; otherwise does
    // nothing. A folder that cannot be made is logged, not thrown.
    static void CreateDirectoryIfNotPresent(const std::string& i_strPath);
};

// How the engine tells the user something: through a function that the front
// end supplies (a message box in the GUI, standard error in a command-line
// tool, a recorder in tests). The engine itself shows nothing.
#pragma once

#include <functional>
#include <string>

using UserNotifier = std::function<void(const std::u16string& message)>;

// Installs `notifier` and returns the one it replaces. An empty function
// restores the default, which writes the message to standard error.
UserNotifier SetUserNotifier(UserNotifier notifier);

// Passes `message` to the installed notifier.
void NotifyUser(const std::u16string& message);

#pragma once
// The program's main function: installs the application's delegate and hands the process to the
// host that shows it (the desktop window). The host drives the main run loop and the life cycle
// (Application::launch, becomeActive, enterBackground, terminate) and answers the exit code.

#include <functional>
#include <memory>

namespace ui {

class Application;
class ApplicationDelegate;

// What runs the application once its delegate is installed: the desktop shell sets one before
// calling applicationMain. Answers the process's exit code.
using ApplicationHost = std::function<int(int argc, char** argv, Application& application)>;

void setApplicationHost(ApplicationHost host);

// Makes `delegate` the shared application's delegate and runs the host. Without a host the
// application launches headless and the main run loop runs until it is stopped; the
// application then terminates. Answers the exit code.
int applicationMain(int argc, char** argv, std::shared_ptr<ApplicationDelegate> delegate);

}  // namespace ui

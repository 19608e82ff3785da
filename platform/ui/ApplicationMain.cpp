/*
 * Keeps one replaceable host in a function-local static and, once the delegate is in place, lets
 * it decide the exit code; an empty host selects the headless path.
 */
#include "ui/ApplicationMain.h"

#include "base/RunLoop.h"
#include "ui/Application.h"

namespace ui {

namespace {

ApplicationHost& host() {
  static ApplicationHost installed;
  return installed;
}

}  // namespace

void setApplicationHost(ApplicationHost installed) { host() = std::move(installed); }

int applicationMain(int argc, char** argv, std::shared_ptr<ApplicationDelegate> delegate) {
  Application& application = Application::shared();
  application.setDelegate(std::move(delegate));
  if (host()) return host()(argc, argv, application);
  base::RunLoop& loop = base::RunLoop::main();
  // A refused launch exits with 1 without terminate().
  if (!application.launch()) return 1;
  loop.run();
  application.terminate();
  return 0;
}

}  // namespace ui

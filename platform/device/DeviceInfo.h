#pragma once
// Facts of the device that the app reads: push permission, advertising identifier, system and
// app versions. Stand-ins with settable values.

#include <string>

namespace device {

class DeviceInfo {
 public:
  static DeviceInfo& shared();

  // Whether the user allows notifications of any kind (default true).
  bool notificationsAllowed() const;
  void setNotificationsAllowed(bool allowed);

  // The advertising identifier as UUID text, or empty when the platform gives none (default).
  std::string advertisingIdentifier() const;
  void setAdvertisingIdentifier(std::string identifier);

  // The operating system version the app tests against (default "8.0").
  std::string systemVersion() const;
  double systemVersionNumber() const;
  void setSystemVersion(std::string version);

  // The machine model identifier (the kernel's machine name, such as "x86_64", unless set).
  std::string machineModel() const;
  void setMachineModel(std::string model);

  // The app's build version (the bundle's version entry) and short version, from the build.
  std::string appBuildVersion() const;
  std::string appShortVersion() const;
  void setAppBuildVersion(std::string version);

 private:
  DeviceInfo();
  struct State;
  State* state_;
};

}  // namespace device

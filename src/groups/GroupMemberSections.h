#pragma once
// The members of a group in their sections ("群主", "管理员", "群成员"), as the member list
// screens ask the application server for them.

#include <functional>
#include <memory>
#include <string>

#include "base/Json.h"

class BaseViewController;

// Asks for the group's member sections on behalf of a screen. With `showOverlay` the screen's
// overlay says "正在请求..." while it is asked; the answer hides it. An array of sections reaches
// `sections`, a failure the screen's showErrorMsg, each only while the screen is still there.
void requestGroupMemberSections(const std::shared_ptr<BaseViewController>& page, const std::string& groupId,
                                bool showOverlay, std::function<void(const base::Json& sections)> sections);

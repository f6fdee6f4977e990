#pragma once

#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

// How a person leaves a page: a tap on the back arrow of its app bar, or Escape from wherever the
// keyboard focus was left. Both must end the same way.
enum class Leave { BackArrow, Escape };
inline constexpr Leave bothWaysOfLeaving[] = {Leave::BackArrow, Leave::Escape};

inline void PrintTo(Leave leave, std::ostream* out) {
    *out << (leave == Leave::BackArrow ? "the back arrow" : "Escape");
}

inline std::string leaveName(const testing::TestParamInfo<Leave>& info) {
    return info.param == Leave::BackArrow ? "BackArrow" : "Escape";
}

inline void leavePage(Leave leave) {
    if (leave == Leave::Escape) {
        UserDriver::press(Qt::Key_Escape);
        return;
    }
    QWidget* arrow = UserDriver::visibleNamed(QStringLiteral("backButton"));
    ASSERT_NE(arrow, nullptr) << "no back arrow shows";
    UserDriver::click(arrow);
}

// SPDX-License-Identifier: GPL-2.0-or-later
// The error box: how a failed command's text reaches the user, behind an
// interface so that tests can read the exact text instead of a modal box.
#pragma once

#include <string>

class QWidget;

namespace tuilage {

class ErrorBox {
public:
    virtual ~ErrorBox() = default;
    // text is what the box shows, full stop rule already applied (UTF-8).
    virtual void show(const std::string& text) = 0;
};

// A critical message box with one OK button, titled after the program file.
class QtErrorBox : public ErrorBox {
public:
    explicit QtErrorBox(QWidget* parent) : parent_(parent) {}
    void show(const std::string& text) override;

private:
    QWidget* parent_;
};

}  // namespace tuilage

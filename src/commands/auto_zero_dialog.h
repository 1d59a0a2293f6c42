#pragma once
// auto_zero::window, the "System Monitor" progress window of zeroing: a label auto_zero::message
// with the progress and an OK button auto_zero::ok that appears when zeroing has ended and hides
// the window. It stays on top; while zeroing runs it cannot be closed or put aside, and once
// zeroing has ended it hides itself when another window takes the activation.

#include "commands/auto_zero.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace nxf {

class AutoZeroDialog : public QDialog, public ZeroingWindow {
    Q_OBJECT
public:
    // `zeroing` tells whether zeroing still runs (the link's autoZeroPending).
    explicit AutoZeroDialog(std::function<bool()> zeroing, QWidget* parent = nullptr);

    void setLabelText(const QString& text) override;
    void showModeless() override;
    void hideWindow() override;
    void showOkButton(bool visible) override;

    QLabel* label() const { return label_; }
    QPushButton* okButton() const { return ok_; }

public slots:
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<bool()> zeroing_;
    QLabel* label_;
    QPushButton* ok_;
};

} // namespace nxf

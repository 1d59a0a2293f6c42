#pragma once
// cancel_send::window, the "Monitor" dialog long operations show while they run: a label
// cancel_send::message whose text the operation sets and a button cancel_send::cancel "Cancel" that
// sets the cancel flag. It is modeless and stays on top; until the flag is set it does not let
// itself be put aside: when another window of the program takes the activation (other than a modal
// question), or the window system minimises it, it comes back, and its close box and Escape do
// nothing. The operation ends it with hide() or close().

#include <QDialog>

class QLabel;
class QPushButton;

namespace nxf {

class CancelFlag;

class CancelDialog : public QDialog {
    Q_OBJECT
public:
    explicit CancelDialog(CancelFlag& flag, QWidget* parent = nullptr);

    void setLabelText(const QString& text);
    QLabel* label() const { return label_; }
    QPushButton* cancelButton() const { return button_; }

public slots:
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void comeBack();

    CancelFlag& flag_;
    QLabel* label_;
    QPushButton* button_;
    bool closing_ = false;         // the operation's close() is under way
    bool comeBackPending_ = false; // a return to the front is queued
};

} // namespace nxf

#pragma once
// The two connection images, main_window::connectedImage and main_window::notConnectedImage,
// stacked so that the one matching the port's state is in front. A click on either asks to toggle
// the port. The plug is drawn for the window's colour and the screen's scale.

#include <QLabel>
#include <QStackedWidget>

namespace nxf {

class ConnectionIndicator : public QStackedWidget {
    Q_OBJECT
public:
    explicit ConnectionIndicator(QWidget* parent = nullptr);
    void showConnected(bool connected);
    bool connectedInFront() const { return currentWidget() == connected_; }

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void drawPictures();

    QLabel* connected_;
    QLabel* notConnected_;
};

} // namespace nxf

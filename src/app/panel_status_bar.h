#pragma once
// A status bar made of text panels addressed by key ("Status", "Settings", ...). Each panel is a
// label whose objectName is its key.

#include <QHash>
#include <QLabel>
#include <QStatusBar>

namespace nxf {

class PanelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit PanelStatusBar(const QString& objectName, QWidget* parent = nullptr);

    // Adds a panel; `stretch` > 0 lets it take spare width.
    QLabel* addPanel(const QString& key, const QString& text, int stretch = 0, int minimumChars = 0);
    void setPanelText(const QString& key, const QString& text);
    QString panelText(const QString& key) const;

private:
    QHash<QString, QLabel*> panels_;
};

} // namespace nxf

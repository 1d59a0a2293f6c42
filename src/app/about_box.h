#pragma once
// The About box: a picture, the program's name and an OK button.

#include <QDialog>

namespace nxf {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
};

} // namespace nxf

#pragma once
// The device-path field of the properties dialog (objectName port_properties::devicePath): an
// editable drop-down of the serial ports present, each shown as its path over a quieter line of
// details (description, maker, serial number, where a stable name leads). Choosing one puts its
// path in the field; any other path can be typed and is kept as typed.

#include "port/port_enumerator.h"

#include <QComboBox>

namespace nxf {

class PortPathBox : public QComboBox {
    Q_OBJECT
public:
    // Item data role of an entry's details.
    static constexpr int DetailsRole = Qt::UserRole + 1;

    explicit PortPathBox(QWidget* parent = nullptr);

    // Replaces the list, keeping the path in the field.
    void setPorts(const QList<PortEntry>& ports);
    // Shows `path`, highlighting the listed port it names, if any.
    void setPath(const QString& path);
    QString path() const { return currentText(); }

private:
    void showDetailsAsToolTip(const QString& path);
};

} // namespace nxf

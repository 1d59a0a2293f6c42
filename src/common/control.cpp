/*
 * Writes a Control to a standard stream as its full objectName, for example "optEcho_1".
 */
#include "common/control.h"

#include <ostream>

namespace nxf {

std::ostream& operator<<(std::ostream& out, const Control& c) { return out << c.objectName().toStdString(); }

} // namespace nxf

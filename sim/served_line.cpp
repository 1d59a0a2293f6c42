#include "sim/served_line.h"

#include "sim/pty_link.h"

namespace nxf::sim {

ServedLine::ServedLine(Bus& bus, const LineTiming& timing, const LinePresence& presence, QObject* parent)
    : QObject(parent), presence_(presence), server_(bus, timing, [this](const QByteArray& bytes) {
          if (link_)
              link_->write(bytes);
      })
{
    returnTimer_.setSingleShot(true);
    connect(&returnTimer_, &QTimer::timeout, this, &ServedLine::plugBackIn);
    connect(&server_, &LineServer::lineServed, this, &ServedLine::countServed);
}

ServedLine::~ServedLine() = default;

bool ServedLine::plugIn(QString* error)
{
    auto link = std::make_unique<PtyLink>();
    if (!link->open(error) || (!presence_.linkPath.isEmpty() && !link->linkAt(presence_.linkPath, error)))
        return false;
    connect(link.get(), &PtyLink::received, &server_, &LineServer::receive);
    link_ = std::move(link);
    emit serving(link_->slavePath());
    return true;
}

void ServedLine::unplug()
{
    if (!link_)
        return;
    server_.drop();
    link_.reset();
    emit vanished();
    if (presence_.returnAfterMs >= 0)
        returnTimer_.start(presence_.returnAfterMs);
}

void ServedLine::countServed()
{
    if (presence_.vanishAfter <= 0 || ++served_ != presence_.vanishAfter)
        return;
    // A hang-up discards what the other end has not read yet: the last reply gets a moment to be
    // read before the line goes, so that "after n commands" is what the other end sees.
    QTimer::singleShot(kUnplugGraceMs, this, &ServedLine::unplug);
}

void ServedLine::plugBackIn()
{
    QString error;
    if (!plugIn(&error))
        emit returnFailed(error);
}

} // namespace nxf::sim

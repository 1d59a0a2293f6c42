#pragma once
// A FIFO for tests of code that must never wait on one. Should the code under test block opening
// or reading it all the same, the watchdog opens the writing end after a few seconds and closes it
// again, which ends the wait with an empty read; fired() then fails the test instead of leaving
// it hanging.

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace nxf::test {

class FifoWatchdog {
public:
    explicit FifoWatchdog(const QString& path, std::chrono::seconds patience = std::chrono::seconds(5))
        : path_(QFile::encodeName(path))
    {
        made_ = ::mkfifo(path_.constData(), 0600) == 0;
        thread_ = std::thread([this, patience] {
            std::unique_lock lock(mutex_);
            if (wake_.wait_for(lock, patience, [this] { return done_; }))
                return;
            fired_ = true;
            // Until the test ends: a blocked reader counts as one, so the open succeeds and wakes it.
            while (!done_) {
                if (const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
                    ::close(fd);
                wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; });
            }
        });
    }
    ~FifoWatchdog()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    bool made() const { return made_; }
    bool fired() const
    {
        std::lock_guard lock(mutex_);
        return fired_;
    }

private:
    QByteArray path_;
    bool made_ = false;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};

} // namespace nxf::test

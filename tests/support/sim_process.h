#pragma once
// Runs the real nxf-sim program on a pseudo-terminal for end-to-end tests.

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <csignal>
#include <sys/types.h>

namespace nxf::test {

class SimProcess {
public:
    // Starts nxf-sim (path from the NXF_SIM environment variable) with `args` plus --link to a
    // link in a temporary directory, and waits until it says it is serving.
    explicit SimProcess(const QStringList& args)
    {
        const QString program = qEnvironmentVariable("NXF_SIM");
        if (program.isEmpty() || !dir_.isValid())
            return;
        link_ = dir_.filePath(QStringLiteral("Com1"));
        process_.setProgram(program);
        process_.setArguments(QStringList(args) << QStringLiteral("--link") << link_);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!process_.waitForStarted(10000))
            return;
        // Blocks in the kernel until the line arrives; no polling.
        while (!ready_ && process_.waitForReadyRead(10000))
            ready_ = process_.readAll().contains("serving on");
    }
    ~SimProcess()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000))
                process_.kill();
            process_.waitForFinished(5000);
        }
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool ready() const { return ready_; }
    // The symlink to the simulator's side of the line.
    QString link() const { return link_; }
    static bool available() { return !qEnvironmentVariableIsEmpty("NXF_SIM"); }
    // Pulls the line away as an unplugged adapter would (the simulator's SIGUSR1).
    void unplug() const
    {
        if (process_.state() == QProcess::Running)
            ::kill(pid_t(process_.processId()), SIGUSR1);
    }

    // Stops the simulator as a hung instrument would, and lets it go on; what was sent meanwhile
    // waits in the line.
    void pause() const
    {
        if (process_.state() == QProcess::Running)
            ::kill(pid_t(process_.processId()), SIGSTOP);
    }
    void resume() const
    {
        if (process_.state() == QProcess::Running)
            ::kill(pid_t(process_.processId()), SIGCONT);
    }

private:
    QTemporaryDir dir_;
    QString link_;
    QProcess process_;
    bool ready_ = false;
};

} // namespace nxf::test

#pragma once

#include <QProcess>

// A child that ends when the test process does, however that ends. One that leads a process
// group takes with it, when stopped, everything started under it (a compositor, its bus, what
// the bus activated).
class SessionProcess : public QProcess {
public:
    // Before start(): the child leads a process group of its own.
    void setLeadsGroup(bool leads) { m_leadsGroup = leads; }
    // Ends the child, and its group if it leads one: asked first, killed after ms.
    void end(int ms);

protected:
    void setupChildProcess() override;

private:
    bool m_leadsGroup = false;
};

#pragma once
// One running copy per user: a lock file in the user's runtime folder stands for the named
// mutex, a local socket beside it lets a second start ask the running copy to come to the front.

#include <QLockFile>
#include <QObject>
#include <memory>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the only instance; otherwise the running one has been
    // asked to come forward.
    bool acquire();
    void release();
    bool held() const { return m_server != nullptr; }

signals:
    // Another start asked this instance to show its window.
    void activationRequested();

private:
    QString m_name;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

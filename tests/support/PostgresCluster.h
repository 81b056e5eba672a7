#pragma once
// A throwaway PostgreSQL server for tests and benchmarks: a new cluster in a temporary folder,
// reached on a Unix socket in that folder (no password) and on a free TCP port of 127.0.0.1
// (password). The server refuses to run as root, so under root it runs as the user nobody.
// It can be stopped and started again ("the server goes away"); it is always stopped and
// removed when the object goes.

#include "common/Status.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace corvin::testing {

class PostgresCluster {
public:
    static inline const QString kUser = QStringLiteral("corvin");
    static inline const QString kPassword = QStringLiteral("lab-secret");
    static inline const QString kDatabase = QStringLiteral("postgres");

    PostgresCluster() = default;
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Makes the cluster and starts it. Fails, saying what to install, when the server's
    // programs are missing.
    [[nodiscard]] Status create();
    [[nodiscard]] Status start();
    [[nodiscard]] Status stop();

    // postgresql://corvin@:PORT/DB?host=FOLDER: the socket, where no password is asked.
    QString socketAddress(const QString& database = kDatabase) const;
    // postgresql://corvin:PASSWORD@127.0.0.1:PORT/DB: TCP, where the password is checked.
    QString tcpAddress(const QString& password = kPassword, const QString& database = kDatabase) const;

    // Runs `statements` in turn on `database` as the cluster's owner.
    [[nodiscard]] Status exec(const QStringList& statements, const QString& database = kDatabase) const;

private:
    [[nodiscard]] Status run(const QString& program, const QStringList& arguments) const;
    [[nodiscard]] Status startOnce();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_bin;
    int m_port = 0;
    bool m_running = false;
};

} // namespace corvin::testing

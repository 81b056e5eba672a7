// The lab's history on a PostgreSQL server: its address, and the server catalogue against a real
// throwaway server.

#include "history/ServerCatalogue.h"
#include "LabServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <array>

namespace corvin::testing {
namespace {

using history::ParseServerAddress;
using history::ServerAddress;
using history::ServerCatalogue;

// ---- The address -------------------------------------------------------------------------------

// user|password|host|port|database
QString Parts(const ServerAddress& a) {
    return QStringLiteral("%1|%2|%3|%4|%5").arg(a.user, a.password, a.host).arg(a.port).arg(a.database);
}

TEST(ServerAddress, TakesWhatLibpqTakesAndNeverShowsThePassword) {
    const std::array<const char*, 3> cases[] = {
        {"postgresql://lab.example/history", "||lab.example|-1|history", "postgresql://lab.example/history"},
        {"postgres://ann:top%40secret@10.0.0.5:5433/lab?sslmode=require", "ann|top@secret|10.0.0.5|5433|lab",
         "postgresql://ann@10.0.0.5:5433/lab?sslmode=require"},
        {"postgresql://ann@/lab?host=/run/postgresql&port=5999", "ann||/run/postgresql|5999|lab",
         "postgresql://ann@:5999/lab?host=/run/postgresql"},
        {"postgresql://%2Ftmp%2Fpg/lab", "||/tmp/pg|-1|lab", "postgresql:///lab?host=/tmp/pg"},
        {"postgresql://[::1]:6000/lab?password=topsecret&user=bob", "bob|topsecret|::1|6000|lab",
         "postgresql://bob@[::1]:6000/lab"},
    };
    for (const auto& [text, parts, shown] : cases) {
        SCOPED_TRACE(text);
        ServerAddress a;
        ASSERT_TRUE(Ok(ParseServerAddress(QString::fromUtf8(text), a)));
        EXPECT_EQ(Parts(a), QString::fromUtf8(parts));
        EXPECT_EQ(a.shown(), QString::fromUtf8(shown));
    }
}

TEST(ServerAddress, RefusesAnythingElseSayingWhy) {
    const std::pair<const char*, const char*> cases[] = {
        {"mysql://lab/history", "must begin with postgresql:// or postgres://"},
        {"/home/ann/history.sqlite", "must begin with postgresql://"},
        {"postgresql://ann:topsecret@lab.example", "names no database"},
        {"postgresql://ann:topsecret@lab.example:99999/lab",
         "port \"99999\", which is not a number from 1 to 65535"},
        {"postgresql://one,two/lab", "names several servers"},
        {"postgresql://lab/h?colour=blue", "\"colour\", which Corvin does not know"},
        {"postgresql://lab/h?connect_timeout=0", "connect_timeout=0; it must be a whole number of seconds"},
        {"postgresql://lab/h?application_name=a;b", "a \";\" in the setting application_name"},
    };
    for (const auto& [text, why] : cases) {
        SCOPED_TRACE(text);
        ServerAddress a;
        const Status s = ParseServerAddress(QString::fromUtf8(text), a);
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.message().startsWith(QStringLiteral("The lab history's address ")))
            << s.message().toStdString();
        EXPECT_TRUE(s.message().contains(QString::fromUtf8(why))) << s.message().toStdString();
        EXPECT_FALSE(s.message().contains(QStringLiteral("topsecret")));
    }
}

// ---- The server --------------------------------------------------------------------------------

TEST_F(LabServer, RowsPutByTwoStationsAreReadByBoth) {
    // One station on the server's own socket, the other over TCP with a password.
    ServerCatalogue bench1(Address(cluster.socketAddress()));
    ServerCatalogue bench2(Address(cluster.tcpAddress()));
    ASSERT_TRUE(Ok(bench1.put({Entry(QStringLiteral("bench-1"), QStringLiteral("/data/A.DAT"), 100)})));
    ASSERT_TRUE(Ok(bench2.put({Entry(QStringLiteral("bench-2"), QStringLiteral("/data/A.DAT"), 200)})));

    const QStringList both{QStringLiteral("bench-1:/data/A.DAT"), QStringLiteral("bench-2:/data/A.DAT")};
    for (ServerCatalogue* station : {&bench1, &bench2}) {
        std::vector<history::TestEntry> rows;
        ASSERT_TRUE(Ok(station->entries(rows)));
        EXPECT_EQ(PathsOf(rows), both);
        ASSERT_EQ(rows.size(), 2u);
        // Newest first, and every column as it was put.
        EXPECT_EQ(rows[1], Entry(QStringLiteral("bench-1"), QStringLiteral("/data/A.DAT"), 100));
    }
}

TEST_F(LabServer, ARefusedLoginAnUnknownDatabaseAndNoServerEachSaySo) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const int nothingThere = closed.serverPort();
    closed.close();
    const std::pair<QString, QString> cases[] = {
        {cluster.tcpAddress(QStringLiteral("wrong-secret")),
         QStringLiteral("password authentication failed")},
        {cluster.socketAddress(QStringLiteral("nowhere")),
         QStringLiteral("database \"nowhere\" does not exist")},
        {QStringLiteral("postgresql://corvin:wrong-secret@127.0.0.1:%1/lab").arg(nothingThere),
         QStringLiteral("Connection refused")},
    };
    for (const auto& [text, why] : cases) {
        SCOPED_TRACE(text.toStdString());
        const ServerAddress address = Address(text);
        ServerCatalogue server(address);
        const Status s = server.open();
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.message().startsWith(QStringLiteral("Could not connect to the lab history at ") +
                                           address.shown()))
            << s.message().toStdString();
        EXPECT_TRUE(s.message().contains(why)) << s.message().toStdString();
        EXPECT_FALSE(s.message().contains(QStringLiteral("wrong-secret")));
    }
}

TEST_F(LabServer, TablesOfAnotherVersionAreNeitherUsedNorWritten) {
    const std::pair<int, const char*> cases[] = {
        {0, "keeps its tables in version 0, older than this Corvin needs (version 1)"},
        {2, "keeps its tables in version 2, newer than this Corvin knows (version 1)"},
    };
    ASSERT_TRUE(Ok(ServerCatalogue(Address(cluster.socketAddress())).open())); // makes the tables
    for (const auto& [version, why] : cases) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(Ok(cluster.exec(
            {QStringLiteral("UPDATE meta SET value = '%1' WHERE name = 'schema_version'").arg(version)})));
        ServerCatalogue server(Address(cluster.socketAddress()));
        const Status s = server.put({Entry(QStringLiteral("bench-1"), QStringLiteral("/data/A.DAT"))});
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.message().contains(QString::fromUtf8(why))) << s.message().toStdString();
        EXPECT_TRUE(s.message().contains(QStringLiteral("Corvin does not write to it")));
    }
    ASSERT_TRUE(
        Ok(cluster.exec({QStringLiteral("UPDATE meta SET value = '1' WHERE name = 'schema_version'")})));
    std::vector<history::TestEntry> rows;
    ASSERT_TRUE(Ok(ServerCatalogue(Address(cluster.socketAddress())).entries(rows)));
    EXPECT_TRUE(rows.empty());
}

// A server that takes the connection and then says nothing: the connect time-out ends the wait.
TEST(ServerCatalogueTimeOut, AServerThatNeverAnswersFailsInsteadOfHanging) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    ServerCatalogue server(Address(
        QStringLiteral("postgresql://ann:pw@127.0.0.1:%1/lab?connect_timeout=2").arg(silent.serverPort())));
    const Status s = server.open();
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.message().contains(QStringLiteral("timeout"))) << s.message().toStdString();
}

} // namespace
} // namespace corvin::testing

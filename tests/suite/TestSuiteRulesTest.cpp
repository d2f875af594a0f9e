// The suite's own rules: a test whose shared set-up failed fails, never skips; its servers start on ports
// they hold.
#include "tests/support/NginxServer.h"
#include "tests/support/TestEnvironment.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs a helper test program once per filter: a broken shared set-up must show up as failures, and
// a skip must still make the program exit non-zero.
TEST(TestSuiteRules, AFailedSharedSetUpFailsEveryTestAndASkipFailsTheProgram)
{
  // failedNotSkipped says whether the output must also show the failure lines and no skip mark.
  const struct {
    const char* filter;
    bool failedNotSkipped;
  } cases[] = {
      {"BrokenSetUp.*", true},
      {"Skipping.*", false},
  };
  for (const auto& c : cases) {
    QProcess program;
    program.start(TestHelperPath("skipping_suite"), {QStringLiteral("--gtest_filter=") + c.filter});
    // Allows the helper suite up to a minute to end, so a hang fails this test instead of hanging
    // it.
    ASSERT_TRUE(program.waitForFinished(60000)) << c.filter;
    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.filter;
    // Non-zero in both cases; for Skipping.*, the skip alone must make the program fail.
    EXPECT_NE(program.exitCode(), 0) << c.filter;
    if (c.failedNotSkipped) {
      // CTest counts a test whose output holds GoogleTest's skip mark as skipped, whatever its exit code.
      EXPECT_FALSE(output.contains("[  SKIPPED ]")) << output.toStdString();
      EXPECT_TRUE(output.contains("[  FAILED  ] BrokenSetUp.NeedsTheFixture")) << output.toStdString();
      EXPECT_TRUE(output.contains("the shared fixture could not be made")) << output.toStdString();
    }
  }
}

TEST(NginxServerPorts, StartsOnOtherPortsWhenAChosenOneIsTaken)
{
  QTcpServer squatter;
  ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
  const int taken = squatter.serverPort();
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  NginxServer server(root.path(), root.path());
  int choices = 0;
  // The first choice pairs the port squatter holds with a free one, so the start cannot bind and
  // asks again; the second choice gives two free ports.
  server.setPortChooser([&] {
    ++choices;
    return choices == 1 ? std::pair<int, int>(taken, NginxServer::FreePorts().second) : NginxServer::FreePorts();
  });
  ASSERT_TRUE(server.start()) << server.error().toStdString();
  // Exactly two choices: the one with the taken port and the one that worked.
  EXPECT_EQ(choices, 2);
  EXPECT_NE(server.httpPort(), taken);
  EXPECT_NE(server.httpPort(), server.rtmpPort());

  QNetworkAccessManager network;
  QNetworkReply* reply = network.get(QNetworkRequest(QUrl(server.httpBase() + "/missing.xml")));
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
  // The server logged exactly one request, the one for the missing file that was answered with
  // 404.
  EXPECT_EQ(server.requests(1).size(), 1);
  reply->deleteLater();
}

}  // namespace

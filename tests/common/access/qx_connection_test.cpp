/*
 * Drives a TQxConnection and its internal transaction through the scripted provider. That provider
 * appends each statement, connect and disconnect to one log, and the hooks set here append to it
 * too, so a single string comparison checks both what happened and in which order. Failures are
 * caught by FailureOf and compared by their text.
 */
#include <gtest/gtest.h>

#include "common/access/scripted_provider.h"
#include "support/failure.h"

namespace quillon {
namespace {

TEST(Connection, ServiceStatementsShareOneCommandEvenAfterAFailure) {
  ScriptedConnection connection;
  connection.ExecuteSQLText(u"one");
  // The command logs its text before it throws, so the failed statement still shows between the
  // other two.
  EXPECT_EQ(FailureOf([&] { connection.ExecuteSQLText(u"bad"); }), u"bad statement");
  connection.ExecuteSQLText(u"two");
  EXPECT_EQ(connection.Log, u"one;bad;two;");
  // Counts the calls of InitInternalCommand: one for three statements means that the failure did
  // not make the connection replace its command.
  EXPECT_EQ(connection.InternalCommandsMade, 1);
}

TEST(Connection, ErrorHookReconnectsUntilItSucceedsOrGivesUp) {
  const struct {
    int refusals;
    std::u16string_view log;
    bool reconnected;
  } cases[] = {
      {0, u"disconnect;connect;success;", true},
      {1, u"disconnect;connect;connect;success;", true},
      {5, u"disconnect;connect;connect;gave up;", false},
  };
  for (const auto& c : cases) {
    ScriptedConnection connection;
    // Each refused Connect is logged before it throws. With one refusal the log therefore shows
    // two connects, and the second one succeeds.
    connection.Refusals = c.refusals;
    connection.OnError = [&](const EQxError& error, bool& fail, bool& reconnect, int attempt) {
      // This nested call returns true without running the hook again; otherwise the hook would
      // call itself without end.
      EXPECT_TRUE(connection.ProcessError(error)) << "an error inside the hook is not handled again";
      fail = false;
      // Five refusals outlast this limit: the log shows two connects, then the hook declines and
      // the connection gives up.
      reconnect = attempt < 2;
    };
    connection.OnReconnectSuccess = [&] { connection.Log += u"success;"; };
    connection.OnReconnectError = [&] { connection.Log += u"gave up;"; };

    // Returns false because the hook cleared `fail`, even in the case where reconnecting did not
    // work.
    EXPECT_FALSE(connection.ProcessError(EQxError(1, u"lost")));
    EXPECT_EQ(connection.Log, c.log);
    EXPECT_EQ(connection.Reconnected, c.reconnected);
    EXPECT_EQ(connection.IsConnected(), c.reconnected);
  }
}

TEST(Connection, CopiesTheLoginAndSSLSettingsButNotItsModes) {
  ScriptedConnection source;
  source.SetPropValue(pidUserName, u"ann");
  source.SetPropValue(pidSSLCert, u"ann.pem");
  source.SetPropValue(pidSSLTrustServerCertificate, true);
  source.SetPropValue(pidAutoCommit, true);

  ScriptedConnection copy;
  copy.AssignSettings(source);
  EXPECT_EQ(copy.GetUserName(), u"ann");
  EXPECT_EQ(copy.GetPropValue(pidSSLCert).ToText(), u"ann.pem");
  EXPECT_TRUE(copy.GetPropValue(pidSSLTrustServerCertificate).ToBool());
  // The source has a certificate but never switched SSL on, and copying the certificate must not
  // switch it on in the copy.
  EXPECT_FALSE(copy.GetPropValue(pidSSLEnabled).ToBool());
  EXPECT_FALSE(copy.GetPropValue(pidAutoCommit).ToBool());
}

TEST(Connection, AnUnhandledPropertyFailsWithItsId) {
  ScriptedConnection connection;
  // The text of the assertion is the property's number in decimal, which is all that identifies
  // it.
  EXPECT_EQ(FailureOf<EAssertionFailed>([&] { connection.GetPropValue(pidExpandLineBreaks); }), u"16");
  EXPECT_EQ(FailureOf<EAssertionFailed>([&] { connection.SetPropValue(999, true); }), u"999");
  EXPECT_EQ(FailureOf<EAssertionFailed>([&] { connection.GetInternalTransaction().SetPropValue(24, 1); }), u"24");
}

TEST(Transaction, ListsAConnectionOnce) {
  ScriptedConnection connection;
  TQxTransaction& transaction = connection.GetInternalTransaction();
  // The internal transaction already holds its own connection, so adding it is refused. One
  // removal then empties the list, which shows that the refused call left no second entry.
  EXPECT_FALSE(transaction.AddConnection(connection));
  EXPECT_TRUE(transaction.RemoveConnection(connection));
  EXPECT_FALSE(transaction.RemoveConnection(connection));
}

}  // namespace
}  // namespace quillon

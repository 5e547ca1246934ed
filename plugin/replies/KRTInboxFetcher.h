#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class KRTInboxStore;

// Fetches what customers sent to the account's numbers from Twilio's Messages list (GET
// .../Messages.json with To = each sender number and DateSent> the last fetch, every page
// through next_page_uri) and stores each message once. A fetch that fails on a page keeps
// what it stored and leaves the mark where it was, so the next one reads the same span
// again: nothing is skipped, and what was stored is not stored twice.
class KRTInboxFetcher
{
public:
    struct Account
    {
        QString serverURL; // "https://api.twilio.com"
        QString sid;
        QString secret;
        QStringList numbers; // the sender numbers whose messages are fetched
        QString region;      // for matching contacts' phones
    };
    struct Result
    {
        int pages = 0;
        int listed = 0; // received messages the pages held
        int stored = 0; // new ones
        int matched = 0;
        int optedOut = 0;
        int optedIn = 0;
        QString failure; // empty when every page was read
    };

    // The Twilio account of the settings (service "twilio"); false with `reason` when there is
    // none, or its server would get the secret in the clear.
    static bool accountFromSettings(Account* account, QString* reason);

    KRTInboxFetcher(KRTInboxStore* store, Account account);

    // How far back the first fetch of a number reaches.
    static constexpr int kFirstFetchDays = 7;
    // Page size asked for (Twilio's largest).
    static constexpr int kPageSize = 1000;

    Result fetch(const std::function<bool()>& stopped = {});
    void setPageSize(int pageSize) { m_pageSize = pageSize; }

    // The first page's URL for a number: the query built with QUrlQuery, "+" written as %2B.
    static QString listURL(const QString& serverURL, const QString& accountSid, const QString& toNumber,
                           const QDate& since, int pageSize);
    // A next_page_uri made absolute on the server; empty when it points anywhere but this
    // account's Messages list on this server.
    static QString nextPageURL(const QString& serverURL, const QString& accountSid, const QString& nextPageUri);

private:
    bool fetchNumber(const QString& number, Result* result, const std::function<bool()>& stopped);

    KRTInboxStore* m_store;
    Account m_account;
    int m_pageSize = kPageSize;
};

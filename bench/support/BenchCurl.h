#pragma once

// The limit the sends are measured against: the same forms posted one after another on one
// kept-alive libcurl connection with Basic authentication, the answers discarded.
#include <QByteArray>
#include <QList>

#include <curl/curl.h>

namespace wrenlo::bench {

// Answers how many of the requests failed.
inline int postFormsWithPlainCurl(const QByteArray& url, const QByteArray& caFile, const char* user,
                                  const char* password, const QList<QByteArray>& forms)
{
    auto discard = [](char*, size_t size, size_t count, void*) -> size_t { return size * count; };
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERNAME, user);
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, static_cast<curl_write_callback>(discard));
    int failed = 0;
    for (const QByteArray& form : forms) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(form.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.constData());
        if (curl_easy_perform(curl) != CURLE_OK)
            ++failed;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return failed;
}

} // namespace wrenlo::bench

/* The limit of the send benchmark: what a person would write to post the same messages
 * without Wrenlo, a plain C program on libcurl's multi interface with a fixed number of
 * requests in flight, each on its own kept-alive connection, Basic authentication, the
 * answers read and discarded, no database.
 *
 *     plain_multi_send URL CA_FILE USER PASSWORD COUNT IN_FLIGHT
 *
 * Message i goes To +4179iiiiiii with the body "Hello Ci, your order is ready for pick-up
 * today." from +15005550006, as the benchmark's contacts are made. Exit code 0 when every
 * request was answered with 2xx, 1 otherwise, 2 for a wrong command line. */
#include <curl/curl.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct Slot
{
    CURL* curl;
    char form[256];
};

static size_t discard(char* data, size_t size, size_t count, void* user)
{
    (void)data;
    (void)user;
    return size * count;
}

static void start(CURLM* multi, struct Slot* slot, long i)
{
    char to[32], body[96];
    snprintf(to, sizeof to, "+4179%07ld", i);
    snprintf(body, sizeof body, "Hello C%ld, your order is ready for pick-up today.", i);
    char* to_e = curl_easy_escape(slot->curl, to, 0);
    char* body_e = curl_easy_escape(slot->curl, body, 0);
    snprintf(slot->form, sizeof slot->form, "To=%s&From=%%2B15005550006&Body=%s", to_e, body_e);
    curl_free(to_e);
    curl_free(body_e);
    curl_easy_setopt(slot->curl, CURLOPT_POSTFIELDS, slot->form);
    curl_easy_setopt(slot->curl, CURLOPT_POSTFIELDSIZE, (long)strlen(slot->form));
    curl_multi_add_handle(multi, slot->curl);
}

int main(int argc, char** argv)
{
    if (argc != 7) {
        fprintf(stderr, "usage: plain_multi_send URL CA_FILE USER PASSWORD COUNT IN_FLIGHT\n");
        return 2;
    }
    const long count = atol(argv[5]);
    const int inFlight = atoi(argv[6]);
    if (count < 0 || inFlight < 1)
        return 2;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLM* multi = curl_multi_init();
    struct curl_slist* headers = curl_slist_append(NULL, "Expect:");
    struct Slot* slots = calloc((size_t)inFlight, sizeof *slots);
    long next = 0, failed = 0;
    for (int s = 0; s < inFlight; ++s) {
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, argv[1]);
        curl_easy_setopt(curl, CURLOPT_CAINFO, argv[2]);
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, (long)CURLAUTH_BASIC);
        curl_easy_setopt(curl, CURLOPT_USERNAME, argv[3]);
        curl_easy_setopt(curl, CURLOPT_PASSWORD, argv[4]);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(curl, CURLOPT_PRIVATE, &slots[s]);
        slots[s].curl = curl;
        if (next < count)
            start(multi, &slots[s], next++);
    }
    int running = 1;
    while (running) {
        curl_multi_perform(multi, &running);
        CURLMsg* message;
        int left;
        while ((message = curl_multi_info_read(multi, &left))) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CURL* curl = message->easy_handle;
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            if (message->data.result != CURLE_OK || status < 200 || status > 299)
                ++failed;
            struct Slot* slot;
            curl_easy_getinfo(curl, CURLINFO_PRIVATE, (char**)&slot);
            curl_multi_remove_handle(multi, curl);
            if (next < count) {
                start(multi, slot, next++);
                running = 1;
            }
        }
        if (running)
            curl_multi_poll(multi, NULL, 0, 1000, NULL);
    }
    for (int s = 0; s < inFlight; ++s)
        curl_easy_cleanup(slots[s].curl);
    free(slots);
    curl_slist_free_all(headers);
    curl_multi_cleanup(multi);
    curl_global_cleanup();
    if (failed)
        fprintf(stderr, "plain_multi_send: %ld of %ld requests failed\n", failed, count);
    return failed ? 1 : 0;
}

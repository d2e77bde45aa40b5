#include "analytics/CurlLibrary.h"

#include <dlfcn.h>
#include <mutex>
#include <string>

namespace {

std::string s_why;

// Every function or none: a libcurl without one of them is too old for the reader.
bool Resolve(void* library, CurlLibrary& curl) {
    bool all = true;
    auto find = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        if (function) return;
        all = false;
        if (s_why.empty()) s_why = std::string("libcurl lacks ") + name;
    };
    find(curl.global_init, "curl_global_init");
    find(curl.easy_init, "curl_easy_init");
    find(curl.easy_cleanup, "curl_easy_cleanup");
    find(curl.easy_reset, "curl_easy_reset");
    find(curl.easy_setopt, "curl_easy_setopt");
    find(curl.easy_perform, "curl_easy_perform");
    find(curl.easy_getinfo, "curl_easy_getinfo");
    find(curl.easy_strerror, "curl_easy_strerror");
    find(curl.slist_append, "curl_slist_append");
    find(curl.slist_free_all, "curl_slist_free_all");
    find(curl.url, "curl_url");
    find(curl.url_cleanup, "curl_url_cleanup");
    find(curl.url_get, "curl_url_get");
    find(curl.url_set, "curl_url_set");
    find(curl.free, "curl_free");
    find(curl.multi_init, "curl_multi_init");
    find(curl.multi_cleanup, "curl_multi_cleanup");
    find(curl.multi_add_handle, "curl_multi_add_handle");
    find(curl.multi_remove_handle, "curl_multi_remove_handle");
    find(curl.multi_perform, "curl_multi_perform");
    find(curl.multi_poll, "curl_multi_poll");
    find(curl.multi_info_read, "curl_multi_info_read");
    return all;
}

} // namespace

const CurlLibrary* CurlLibrary::Get() {
    static std::once_flag once;
    static CurlLibrary curl;
    static bool loaded = false;
    // Other threads that call Get meanwhile wait here until the load has ended, so they never see
    // a half-filled table.
    std::call_once(once, [] {
        // Kept loaded for the rest of the process: its threads and handles may outlive any owner.
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* error = dlerror();
            s_why = error ? error : "libcurl.so.4 cannot be loaded";
            return;
        }
        // The && keeps global_init from being called through a null pointer when Resolve fails.
        loaded = Resolve(library, curl) && curl.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!loaded && s_why.empty()) s_why = "libcurl cannot start";
    });
    return loaded ? &curl : nullptr;
}

const char* CurlLibrary::why() {
    return s_why.c_str();
}

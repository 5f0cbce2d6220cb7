#include "Platform/Notification.h"

#include <algorithm>

long long CNotificationInfo::GetInt(const std::string& key, long long fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    const long long* value = std::get_if<long long>(&it->second);
    return value ? *value : fallback;
}

double CNotificationInfo::GetDouble(const std::string& key, double fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    const double* value = std::get_if<double>(&it->second);
    return value ? *value : fallback;
}

std::string CNotificationInfo::GetString(const std::string& key, const std::string& fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : fallback;
}

namespace {

// The registrations this thread is delivering to right now, innermost last:
// a removal from inside its own observer must not wait for itself.
thread_local std::vector<const void*> t_delivering;

}  // namespace

CNotificationCenter* CNotificationCenter::defaultCenter() {
    // Never destroyed: a worker thread may still post while the process exits.
    static CNotificationCenter* center = new CNotificationCenter;
    return center;
}

CNotificationCenter::Token CNotificationCenter::addObserver(const std::string& name, Observer observer) {
    auto registration = std::make_shared<Registration>();
    registration->observer = std::move(observer);
    std::lock_guard<std::mutex> lock(m_mutex);
    Token token = m_nextToken++;
    m_entries.push_back(Entry{token, name, std::move(registration)});
    return token;
}

void CNotificationCenter::removeObserver(Token token) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [token](const Entry& entry) { return entry.token == token; });
    if (it == m_entries.end()) return;
    std::shared_ptr<Registration> registration = it->registration;
    m_entries.erase(it);
    registration->removed = true;
    // Deliveries by this very thread (the observer removing itself, directly
    // or further down) finish after we return; wait only for the others.
    int own = static_cast<int>(std::count(t_delivering.begin(), t_delivering.end(), registration.get()));
    m_deliveryDone.wait(lock, [&] { return registration->running <= own; });
}

void CNotificationCenter::postNotification(const std::string& name, const CNotificationInfo& info) {
    // The observers run outside the lock, so one may add or remove observers
    // or post again without deadlocking.
    std::vector<std::shared_ptr<Registration>> targets;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Entry& entry : m_entries)
            if (entry.name == name) targets.push_back(entry.registration);
    }
    for (const auto& registration : targets) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (registration->removed) continue;  // removed by an earlier observer of this post
            ++registration->running;
        }
        t_delivering.push_back(registration.get());
        try {
            registration->observer(name, info);
        } catch (...) {
            // An observer's failure must not leave the registration counted
            // as running, or its removal would wait for ever.
            t_delivering.pop_back();
            std::lock_guard<std::mutex> lock(m_mutex);
            --registration->running;
            m_deliveryDone.notify_all();
            throw;
        }
        t_delivering.pop_back();
        std::lock_guard<std::mutex> lock(m_mutex);
        --registration->running;
        m_deliveryDone.notify_all();
    }
}

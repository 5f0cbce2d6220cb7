#pragma once
// The notification centre: a small synchronous publish/subscribe. A post runs
// every observer of that name on the posting thread before it returns, in the
// order they were added. Observers may be added and removed from any thread,
// also from inside an observer; a removal waits for no running delivery, so an
// observer that is being removed may still run once for a post already under
// way. Owners of observers that capture state must remove them before that
// state goes (a CNotificationObserver does it on destruction).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

// A notification's user information: string keys to an integer, a floating
// point number or a UTF-8 string.
class CNotificationInfo {
public:
    typedef std::variant<long long, double, std::string> Value;

    void Set(const std::string& key, long long value) { m_values[key] = value; }
    void Set(const std::string& key, int value) { m_values[key] = static_cast<long long>(value); }
    void Set(const std::string& key, unsigned value) { m_values[key] = static_cast<long long>(value); }
    void Set(const std::string& key, double value) { m_values[key] = value; }
    void Set(const std::string& key, const std::string& value) { m_values[key] = value; }

    bool Has(const std::string& key) const { return m_values.count(key) != 0; }
    // The value under key, or the fallback when the key is missing or holds
    // another kind of value.
    long long GetInt(const std::string& key, long long fallback = 0) const;
    double GetDouble(const std::string& key, double fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = std::string()) const;
    size_t Size() const { return m_values.size(); }

private:
    std::map<std::string, Value> m_values;
};

class CNotificationCenter {
public:
    typedef std::function<void(const std::string& name, const CNotificationInfo& info)> Observer;
    typedef uint64_t Token;

    // The process-wide centre; created on first use, never destroyed.
    static CNotificationCenter* defaultCenter();

    CNotificationCenter() = default;
    CNotificationCenter(const CNotificationCenter&) = delete;
    CNotificationCenter& operator=(const CNotificationCenter&) = delete;

    // Registers observer for name; the token removes it again. Never 0.
    Token addObserver(const std::string& name, Observer observer);
    void removeObserver(Token token);
    // Delivers to the observers of name registered when the post starts.
    void postNotification(const std::string& name, const CNotificationInfo& info);

private:
    struct Registration {
        Observer observer;
        bool removed = false;
        int running = 0;  // deliveries under way on any thread
    };
    struct Entry {
        Token token;
        std::string name;
        std::shared_ptr<Registration> registration;
    };
    // Guards the entries, the token counter and every Registration's flags;
    // never held while an observer runs.
    std::mutex m_mutex;
    std::condition_variable m_deliveryDone;
    std::vector<Entry> m_entries;
    Token m_nextToken = 1;
};

// Removes its observer when it goes out of scope.
class CNotificationObserver {
public:
    CNotificationObserver(CNotificationCenter* center, const std::string& name, CNotificationCenter::Observer observer)
        : m_center(center), m_token(center->addObserver(name, std::move(observer))) {}
    ~CNotificationObserver() { m_center->removeObserver(m_token); }
    CNotificationObserver(const CNotificationObserver&) = delete;
    CNotificationObserver& operator=(const CNotificationObserver&) = delete;

private:
    CNotificationCenter* m_center;
    CNotificationCenter::Token m_token;
};

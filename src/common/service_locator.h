#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

namespace orv {

// The process-wide service registry, keyed by type. Entries are singletons: a ready instance,
// or a factory run at the first lookup whose result every later lookup returns. A factory that
// hands back a unique_ptr gives the registry the instance: it is destroyed when the entry is
// replaced, at reset() and with the registry. One that hands back a plain pointer keeps its own.
class ServiceLocator
{
public:
    template <typename T>
    void registerSingleton(T *instance)
    {
        Entry &e = m_entries[std::type_index(typeid(T))];
        e = Entry{};
        e.instance = instance;
    }

    template <typename T>
    void registerLazySingleton(std::function<T *()> factory)
    {
        Entry &e = m_entries[std::type_index(typeid(T))];
        e = Entry{};
        e.factory = [factory](std::shared_ptr<void> &) { return static_cast<void *>(factory()); };
    }

    template <typename T>
    void registerLazySingleton(std::function<std::unique_ptr<T>()> factory)
    {
        Entry &e = m_entries[std::type_index(typeid(T))];
        e = Entry{};
        e.factory = [factory](std::shared_ptr<void> &owned) {
            std::shared_ptr<T> made = factory();
            owned = made;
            return static_cast<void *>(made.get());
        };
    }

    template <typename T>
    bool isRegistered() const
    {
        return m_entries.count(std::type_index(typeid(T))) > 0;
    }

    template <typename T>
    T &get()
    {
        auto it = m_entries.find(std::type_index(typeid(T)));
        if (it == m_entries.end())
            throw std::logic_error(std::string("service not registered: ") + typeid(T).name());
        Entry &e = it->second;
        if (!e.instance && e.factory)
            e.instance = e.factory(e.owned);
        return *static_cast<T *>(e.instance);
    }

    // Forgets every entry, destroying the instances the registry owns; tests use it between cases.
    void reset() { m_entries.clear(); }

private:
    struct Entry
    {
        void *instance = nullptr;
        std::function<void *(std::shared_ptr<void> &owned)> factory;
        std::shared_ptr<void> owned;
    };
    std::unordered_map<std::type_index, Entry> m_entries;
};

ServiceLocator &getIt();

} // namespace orv

#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

namespace orv {

// The process-wide service registry, keyed by type. Entries are singletons: a ready instance,
// or a factory run at the first lookup whose result every later lookup returns.
class ServiceLocator
{
public:
    template <typename T>
    void registerSingleton(T *instance)
    {
        Entry &e = m_entries[std::type_index(typeid(T))];
        e.instance = instance;
        e.factory = nullptr;
    }

    template <typename T>
    void registerLazySingleton(std::function<T *()> factory)
    {
        Entry &e = m_entries[std::type_index(typeid(T))];
        e.instance = nullptr;
        e.factory = [factory] { return static_cast<void *>(factory()); };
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
            e.instance = e.factory();
        return *static_cast<T *>(e.instance);
    }

    // Forgets every entry without destroying the instances; tests use it between cases.
    void reset() { m_entries.clear(); }

private:
    struct Entry
    {
        void *instance = nullptr;
        std::function<void *()> factory;
    };
    std::unordered_map<std::type_index, Entry> m_entries;
};

ServiceLocator &getIt();

} // namespace orv

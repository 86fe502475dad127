#pragma once
// Test classes register themselves here; the shared main runs them all in one
// executable per area. Usage, after the class definition:  QV_TEST(MyTest)
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace qvtest {

using Factory = std::function<std::unique_ptr<QObject>()>;

inline std::vector<std::pair<const char *, Factory>> &registry()
{
    static std::vector<std::pair<const char *, Factory>> r;
    return r;
}

template <class T> struct Registrar {
    explicit Registrar(const char *name)
    {
        registry().emplace_back(name, [] { return std::make_unique<T>(); });
    }
};

} // namespace qvtest

#define QV_TEST(Cls) static ::qvtest::Registrar<Cls> qv_registrar_##Cls(#Cls);

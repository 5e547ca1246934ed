#pragma once

#include "KRTAbstractCronJob.h"

#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

// What the launcher knows of a job class: its name, how to make a job object and its two
// delays. One descriptor exists per class, so its address identifies the class.
class KRTCronJobClass
{
public:
    QString name() const { return m_name; }
    std::unique_ptr<KRTAbstractCronJob> makeJob() const { return m_make(); }
    double initialExecutionDelay() const { return m_initialDelay(); }
    double executionDelay() const { return m_executionDelay(); }

    // Only job classes have a descriptor: anything else does not compile.
    template <class Job> static const KRTCronJobClass* of()
    {
        static_assert(std::is_base_of_v<KRTAbstractCronJob, Job>, "a cron job class derives from KRTAbstractCronJob");
        static const KRTCronJobClass descriptor(
            QString::fromLatin1(typeid(Job).name()), [] { return std::unique_ptr<KRTAbstractCronJob>(new Job); },
            [] { return Job::initialExecutionDelay(); }, [] { return Job::executionDelay(); });
        return &descriptor;
    }

private:
    KRTCronJobClass(QString name, std::function<std::unique_ptr<KRTAbstractCronJob>()> make,
                    std::function<double()> initialDelay, std::function<double()> executionDelay)
        : m_name(std::move(name))
        , m_make(std::move(make))
        , m_initialDelay(std::move(initialDelay))
        , m_executionDelay(std::move(executionDelay))
    { }

    QString m_name;
    std::function<std::unique_ptr<KRTAbstractCronJob>()> m_make;
    std::function<double()> m_initialDelay;
    std::function<double()> m_executionDelay;
};

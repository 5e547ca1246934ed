#pragma once

#include <QList>
#include <QMetaType>
#include <QPair>

#include <algorithm>
#include <limits>

// Primary keys as sorted, disjoint [first, last] runs, so that a selection of a million
// contacts costs a few numbers when it is one run (everything, as after Select all) and at
// most its ids otherwise. A run may cover keys no object has; readers take the objects there.
class DLIdRanges
{
public:
    using Range = QPair<qint64, qint64>;

    DLIdRanges() = default;
    // Every key there is.
    static DLIdRanges all()
    {
        DLIdRanges ranges;
        ranges.m_ranges << Range(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
        return ranges;
    }
    // The keys in any order, duplicates once.
    static DLIdRanges fromIds(QList<qint64> ids)
    {
        std::sort(ids.begin(), ids.end());
        DLIdRanges ranges;
        for (qint64 id : ids) {
            if (!ranges.m_ranges.isEmpty() && id <= ranges.m_ranges.last().second + 1
                && ranges.m_ranges.last().second != std::numeric_limits<qint64>::max())
                ranges.m_ranges.last().second = std::max(ranges.m_ranges.last().second, id);
            else
                ranges.m_ranges << Range(id, id);
        }
        return ranges;
    }

    const QList<Range>& ranges() const { return m_ranges; }
    bool isEmpty() const { return m_ranges.isEmpty(); }
    bool isAll() const
    {
        return m_ranges.size() == 1 && m_ranges.first().first == std::numeric_limits<qint64>::min()
            && m_ranges.first().second == std::numeric_limits<qint64>::max();
    }
    bool contains(qint64 id) const
    {
        auto it = std::upper_bound(m_ranges.cbegin(), m_ranges.cend(), id,
                                   [](qint64 value, const Range& range) { return value < range.first; });
        return it != m_ranges.cbegin() && id <= (it - 1)->second;
    }
    // The number of keys the runs cover (saturated); for every key, the largest number there is.
    qint64 keyCount() const
    {
        qint64 count = 0;
        for (const Range& range : m_ranges) {
            const quint64 width = quint64(range.second) - quint64(range.first) + 1;
            if (width == 0 || width > quint64(std::numeric_limits<qint64>::max() - count))
                return std::numeric_limits<qint64>::max();
            count += qint64(width);
        }
        return count;
    }
    bool operator==(const DLIdRanges& other) const { return m_ranges == other.m_ranges; }

private:
    QList<Range> m_ranges;
};

Q_DECLARE_METATYPE(DLIdRanges)

/*
 * Keeps recently decoded stream data in a list, most recently used first, evicting from the tail
 * when the byte budget or entry count would be exceeded. Summaries go into a map that is never
 * trimmed. Both are keyed by object id, decode flag and limit.
 */
#include "pdflib/stream_cache.h"

#include <utility>

namespace pdflib {

const std::string* StreamCache::Find(QPDFObjGen id, bool decode,
                                     std::size_t limit) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->id == id && it->decode == decode && it->limit == limit) {
            // A hit is spliced to the front without copying, so the tail stays the least recently
            // used.
            entries_.splice(entries_.begin(), entries_, it);
            return &entries_.front().data;
        }
    }
    return nullptr;
}

void StreamCache::Keep(QPDFObjGen id, bool decode, std::size_t limit,
                       std::string data) {
    if (data.size() > kMaxEntryBytes) return;
    // Evicts until the new data fits: with 3.5 MiB held and 1 MiB arriving, tail entries go until
    // at most 3 MiB remain.
    while (!entries_.empty() && (bytes_ + data.size() > kBudgetBytes ||
                                 entries_.size() >= kMaxEntries)) {
        bytes_ -= entries_.back().data.size();
        entries_.pop_back();
    }
    bytes_ += data.size();
    entries_.push_front(Entry{id, decode, limit, std::move(data)});
}

const StreamSummary* StreamCache::FindSummary(QPDFObjGen id, bool decode,
                                              std::size_t limit) const {
    auto found =
        summaries_.find(SummaryKey(id.getObj(), id.getGen(), decode, limit));
    return found == summaries_.end() ? nullptr : &found->second;
}

void StreamCache::KeepSummary(QPDFObjGen id, bool decode, std::size_t limit,
                              const StreamSummary& summary) {
    summaries_[SummaryKey(id.getObj(), id.getGen(), decode, limit)] = summary;
}

}  // namespace pdflib

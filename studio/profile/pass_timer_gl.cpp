/*
 * Times GPU passes with timestamp queries in a ring of three frame slots. Each frame's passes fill
 * one slot, which is read back when the ring comes round to it again, or earlier through
 * collectFinished once the GPU reports it done. Query names are recycled through a spare pool.
 */
#include "studio/profile/pass_timer_gl.h"

PassTimer::PassTimer(GLProcLookup lookup) {
    load(lookup);
    // All three entry points must exist; otherwise every other method returns at once.
    available_ = glGenQueries != nullptr && glGetQueryObjectui64v != nullptr && glQueryCounter != nullptr;
}

GLuint PassTimer::nextQuery() {
    if (spare_.empty()) {
        // Names are generated sixteen at a time, and collect returns them to spare_.
        GLuint fresh[16];
        glGenQueries(16, fresh);
        spare_.assign(fresh, fresh + 16);
    }
    const GLuint query = spare_.back();
    spare_.pop_back();
    return query;
}

void PassTimer::beginFrame() {
    if (!available_) return;
    current_ = (current_ + 1) % kSlots;
    Slot& slot = slots_[current_];
    if (slot.pending) collect(slot);  // three frames old: long finished
    open_ = true;
}

void PassTimer::beginPass(const std::string& name) {
    if (!available_ || !open_) return;
    Pass pass;
    pass.name = name;
    pass.begin = nextQuery();
    pass.end = nextQuery();
    glQueryCounter(pass.begin, GL_TIMESTAMP);
    slots_[current_].passes.push_back(pass);
}

void PassTimer::endPass() {
    if (!available_ || !open_ || slots_[current_].passes.empty()) return;
    // Only the last pass begun gets its end stamp, so passes cannot nest.
    glQueryCounter(slots_[current_].passes.back().end, GL_TIMESTAMP);
}

void PassTimer::endFrame() {
    if (!available_ || !open_) return;
    slots_[current_].pending = !slots_[current_].passes.empty();
    open_ = false;
}

void PassTimer::collectFinished() {
    if (!available_ || open_) return;
    // The slot after the current one is the oldest; the current the newest.
    for (int age = 1; age <= kSlots; ++age) {
        Slot& slot = slots_[(current_ + age) % kSlots];
        if (!slot.pending) continue;
        GLuint64 finished = 0;
        // Only the frame's last stamp is tested for availability.
        glGetQueryObjectui64v(slot.passes.back().end, GL_QUERY_RESULT_AVAILABLE, &finished);
        if (finished == 0) return;  // nor is any newer frame
        collect(slot);
    }
}

void PassTimer::collect(Slot& slot) {
    std::vector<Row> rows;
    for (const Pass& pass : slot.passes) {
        GLuint64 begin = 0, end = 0;
        glGetQueryObjectui64v(pass.begin, GL_QUERY_RESULT, &begin);
        glGetQueryObjectui64v(pass.end, GL_QUERY_RESULT, &end);
        // Timestamps are in nanoseconds, so stamps 2,500,000 apart give 2.5 ms; a zero or negative
        // span reads 0.
        const double milliseconds = end > begin ? static_cast<double>(end - begin) * 1e-6 : 0.0;
        rows.push_back(Row{pass.name, averages_[pass.name].add(milliseconds)});
        spare_.push_back(pass.begin);
        spare_.push_back(pass.end);
    }
    rows_ = rows;
    slot.passes.clear();
    slot.pending = false;
}

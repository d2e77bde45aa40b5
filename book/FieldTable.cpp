/*
 * Gives the fields of each parameter record as FieldInfo objects for code that knows the record
 * only by its type. Add sends a FieldDescriber through RecordFields, Describe makes one FieldInfo
 * per member, and BuildTable files the lists by type. FieldTable::Of builds the table on its first
 * call and afterwards only looks things up.
 */
#include "book/FieldTable.h"

#include "book/RecordFields.h"

#include <map>
#include <string>
#include <utility>

namespace Vellora::BookBuilder {

namespace {

using Vellora::Performance::PerformanceParams;
using Fields = std::vector<std::shared_ptr<const FieldInfo>>;

// The accessors capture only the member pointer, so they work on whatever record they are given.
template <typename Record, typename Value>
std::shared_ptr<const FieldInfo> Describe(const char* name, Value Record::*member, const EditorMarks& marks) {
    auto info = std::make_shared<FieldInfo>();
    info->Name = name;
    info->FieldType = typeid(Value);
    if (marks.offered) info->Expose = ExposeFieldAttribute{};
    info->Custom = marks.custom;
    info->Get = [member](const PerformanceParams& params) -> std::any {
        const auto* record = dynamic_cast<const Record*>(&params);
        if (!record) return {};
        return record->*member;
    };
    info->Set = [member](PerformanceParams& params, const std::any& value) {
        auto* record = dynamic_cast<Record*>(&params);
        // The pointer form of any_cast yields null on a type mismatch instead of throwing. The
        // match is exact: an int offered to a float member is refused, and Set returns false.
        const auto* typed = std::any_cast<Value>(&value);
        if (!record || !typed) return false;
        record->*member = *typed;
        return true;
    };
    return info;
}

// The visitor of RecordFields that describes every field, read from text or not.
class FieldDescriber {
public:
    template <typename Record, typename Value>
    void Field(const char* name, Value Record::*member, const EditorMarks& marks = {}) {
        fields.push_back(Describe(name, member, marks));
    }
    template <typename Record, typename Value>
    void CodeOnly(const char* name, Value Record::*member, const EditorMarks& marks = {}) {
        fields.push_back(Describe(name, member, marks));
    }

    Fields fields;
};

// The list keeps the order in which RecordFields names the members.
template <typename Record> void Add(std::map<std::type_index, Fields>& table) {
    FieldDescriber describer;
    RecordFields<Record>::Visit(describer);
    table[typeid(Record)] = std::move(describer.fields);
}

std::map<std::type_index, Fields> BuildTable() {
    using namespace Vellora::Performance;
    std::map<std::type_index, Fields> table;
    Add<PerformanceParams>(table);
    Add<TweenActorParams>(table);
    Add<MoveParams>(table);
    Add<ScaleParams>(table);
    Add<RotateParams>(table);
    Add<HighlightParams>(table);
    Add<HighlightTextParams>(table);
    Add<SpriteAnimationParams>(table);
    Add<NavigationParams>(table);
    return table;
}

} // namespace

// Matches the exact type, so a type missing from BuildTable gets the empty list even if its base
// is there. Both statics last until the program ends, so callers may keep the reference.
const std::vector<std::shared_ptr<const FieldInfo>>& FieldTable::Of(std::type_index recordType) {
    static const std::map<std::type_index, Fields> table = BuildTable();
    static const Fields none;
    auto found = table.find(recordType);
    return found == table.end() ? none : found->second;
}

} // namespace Vellora::BookBuilder

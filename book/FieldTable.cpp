#include "book/FieldTable.h"

#include "engine/assets/SpriteAnimation.h"
#include "performance/HighlightParams.h"
#include "performance/HighlightTextParams.h"
#include "performance/MoveParams.h"
#include "performance/NavigationParams.h"
#include "performance/RotateParams.h"
#include "performance/ScaleParams.h"
#include "performance/SpriteAnimationParams.h"

#include <map>
#include <string>

namespace Vellora::BookBuilder {

namespace {

using Vellora::Performance::PerformanceParams;
using Fields = std::vector<std::shared_ptr<const FieldInfo>>;

enum class Marked { No, Exposed };

template <typename Record, typename Value>
std::shared_ptr<const FieldInfo> Field(std::string name, Value Record::*member, Marked marked,
                                       std::optional<CustomFieldAttribute> custom = std::nullopt) {
    auto info = std::make_shared<FieldInfo>();
    info->Name = std::move(name);
    info->FieldType = typeid(Value);
    if (marked == Marked::Exposed) info->Expose = ExposeFieldAttribute{};
    info->Custom = custom;
    info->Get = [member](const PerformanceParams& params) -> std::any {
        const auto* record = dynamic_cast<const Record*>(&params);
        if (!record) return {};
        return record->*member;
    };
    info->Set = [member](PerformanceParams& params, const std::any& value) {
        auto* record = dynamic_cast<Record*>(&params);
        const auto* typed = std::any_cast<Value>(&value);
        if (!record || !typed) return false;
        record->*member = *typed;
        return true;
    };
    return info;
}

Fields Join(Fields base, const Fields& own) {
    base.insert(base.end(), own.begin(), own.end());
    return base;
}

std::map<std::type_index, Fields> BuildTable() {
    using namespace Vellora::Performance;
    std::map<std::type_index, Fields> table;

    const Fields performance = {
        Field<PerformanceParams>("InvokerList", &PerformanceParams::InvokerList, Marked::Exposed),
        Field<PerformanceParams>("AllowInterrupt", &PerformanceParams::AllowInterrupt, Marked::Exposed),
    };
    // StartValues is always overwritten by the page loader, so the editor does not offer it.
    const Fields tween =
        Join(performance,
             {
                 Field<TweenActorParams>("StartValues", &TweenActorParams::StartValues, Marked::No),
                 Field<TweenActorParams>("duration", &TweenActorParams::duration, Marked::Exposed),
                 Field<TweenActorParams>("speed", &TweenActorParams::speed, Marked::Exposed),
                 Field<TweenActorParams>("OnComplete", &TweenActorParams::OnComplete, Marked::Exposed),
                 Field<TweenActorParams>("Reset", &TweenActorParams::Reset, Marked::Exposed),
                 Field<TweenActorParams>("YoYo", &TweenActorParams::YoYo, Marked::Exposed),
                 Field<TweenActorParams>("EndValues", &TweenActorParams::EndValues, Marked::Exposed),
             });
    table[typeid(PerformanceParams)] = performance;
    table[typeid(TweenActorParams)] = tween;
    table[typeid(MoveParams)] = tween;
    table[typeid(ScaleParams)] = tween;
    table[typeid(RotateParams)] = tween;
    table[typeid(HighlightParams)] = Join(
        tween,
        {
            Field<HighlightParams>("ScaleMultiplier", &HighlightParams::ScaleMultiplier, Marked::Exposed),
        });
    table[typeid(HighlightTextParams)] =
        Join(tween, {
                        Field<HighlightTextParams>("scaleMultiplier", &HighlightTextParams::scaleMultiplier,
                                                   Marked::Exposed),
                        Field<HighlightTextParams>("delay", &HighlightTextParams::delay, Marked::Exposed),
                        Field<HighlightTextParams>("color", &HighlightTextParams::color, Marked::Exposed),
                    });
    table[typeid(SpriteAnimationParams)] =
        Join(performance, {
                              Field<SpriteAnimationParams>(
                                  "AnimationName", &SpriteAnimationParams::AnimationName, Marked::Exposed,
                                  CustomFieldAttribute{typeid(engine::SpriteAnimation)}),
                          });
    table[typeid(NavigationParams)] =
        Join(performance,
             {
                 Field<NavigationParams>("pageNumber", &NavigationParams::pageNumber, Marked::Exposed),
                 Field<NavigationParams>("deactivateNextButton", &NavigationParams::deactivateNextButton,
                                         Marked::Exposed),
             });
    return table;
}

} // namespace

const std::vector<std::shared_ptr<const FieldInfo>>& FieldTable::Of(std::type_index recordType) {
    static const std::map<std::type_index, Fields> table = BuildTable();
    static const Fields none;
    auto found = table.find(recordType);
    return found == table.end() ? none : found->second;
}

} // namespace Vellora::BookBuilder

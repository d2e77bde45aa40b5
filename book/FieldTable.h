#pragma once

#include "book/FieldInfo.h"

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Vellora::BookBuilder {

// The fields of each parameter record with their editor markers, base-record fields first, in
// declaration order, as RecordFields lists them. Only the book-building editor needs this; the
// reader never asks.
class FieldTable {
public:
    FieldTable() = delete;

    // Known records: PerformanceParams, TweenActorParams, MoveParams, ScaleParams, RotateParams,
    // HighlightParams, HighlightTextParams, SpriteAnimationParams and NavigationParams. Any other
    // type has no fields.
    static const std::vector<std::shared_ptr<const FieldInfo>>& Of(std::type_index recordType);

    template <typename Record> static const std::vector<std::shared_ptr<const FieldInfo>>& Of() {
        return Of(std::type_index(typeid(Record)));
    }
};

} // namespace Vellora::BookBuilder

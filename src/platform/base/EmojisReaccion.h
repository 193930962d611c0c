#pragma once
// The emojis a member reacts with to a post or a comment of the feed: the feed's picker offers
// these, in this order, and the service stores no other value as a reaction (ReglasMuro.cpp), so
// a reaction cannot carry a text of its own into the post or its author's notice.
#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 10> kEmojisReaccion = {
    "\U0001F44D", "\u2764\uFE0F", "\U0001F440", "\U0001F525", "\U0001F389",
    "\U0001F680", "\U0001F604", "\U0001F622", "\u2757",       "\u2705",
};

inline bool esEmojiDeReaccion(std::string_view texto)
{
    for (std::string_view e : kEmojisReaccion)
        if (texto == e)
            return true;
    return false;
}

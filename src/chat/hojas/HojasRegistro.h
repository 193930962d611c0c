#pragma once
// Registers with the conversation's sheet router (chat/conversacion/HojaChat.h) the sheets this
// folder builds for a whole chat: report a message, the chat's folders, my scheduled messages of the chat and a colleague's profile.
// Cases someone registered before are left as they are. GUI thread only.
void registrarHojasDeChat();

#pragma once
// The sending state of a message: read from the server (`confirmado`), a
// write under way (`enviando`) or refused (`fallido`). A mapped message is
// always `confirmado`; only the outbox shows the other two.
enum class TaEstadoEnvio { confirmado, enviando, fallido };

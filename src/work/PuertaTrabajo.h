#pragma once
// Ties the work model's permission hooks to the permission gate: whoever makes a TrabajoModelo
// calls enlazarPuerta() right after, with the app's gate (TaAutorizacion::compartida()) or a
// gate of its own in tests. The hooks ask the gate at the moment of each command, so they follow
// its company and configuration as they change; once the gate is gone they allow nothing.
class TaAutorizacion;
class TrabajoModelo;

void enlazarPuerta(TrabajoModelo &modelo, TaAutorizacion &puerta);

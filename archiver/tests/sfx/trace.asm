; TRACE program [arguments]: runs the program and records what it asks DOS to
; set that DOSBox does not keep on its mounted folders: file date and time
; (21h/5701h) and attributes (21h/4301h). TRACE.LOG gets one 5-byte entry per
; call (AH, CX, DX); the exit code is the program's.

        cpu     8086
        org     0x100

KEEP_PARAGRAPHS equ 0x100
LOG_SIZE        equ 500

start:
        mov     sp, stack_top
        mov     bx, KEEP_PARAGRAPHS
        mov     ah, 0x4A
        int     0x21
        mov     si, 0x81
.blank: lodsb
        cmp     al, ' '
        je      .blank
        dec     si
        mov     di, program
.name:  lodsb
        cmp     al, ' '
        jbe     .named
        stosb
        jmp     .name
.named: mov     byte [di], 0
        dec     si
        mov     di, tail + 1
        xor     cx, cx
.tail:  lodsb
        stosb
        cmp     al, 13
        je      .tailed
        inc     cx
        jmp     .tail
.tailed:
        mov     [tail], cl

        mov     ax, 0x3521
        int     0x21
        mov     [old_int21], bx
        mov     [old_int21 + 2], es
        push    cs
        pop     es
        mov     ax, 0x2521
        mov     dx, hook
        int     0x21

        mov     word [exec_block + 2], tail
        mov     [exec_block + 4], cs
        mov     word [exec_block + 6], 0x5C
        mov     [exec_block + 8], cs
        mov     word [exec_block + 10], 0x6C
        mov     [exec_block + 12], cs
        mov     [saved_sp], sp
        mov     ax, 0x4B00
        mov     dx, program
        mov     bx, exec_block
        int     0x21
        cli
        mov     ax, cs
        mov     ss, ax
        mov     sp, [cs:saved_sp]
        sti
        mov     ds, ax
        mov     es, ax

        push    ds
        lds     dx, [old_int21]
        mov     ax, 0x2521
        int     0x21
        pop     ds
        mov     ah, 0x4D
        int     0x21
        mov     [exit_code], al

        mov     ah, 0x3C
        xor     cx, cx
        mov     dx, log_name
        int     0x21
        mov     bx, ax
        mov     ah, 0x40
        mov     cx, [log_length]
        mov     dx, log
        int     0x21
        mov     ah, 0x3E
        int     0x21
        mov     ah, 0x4C
        mov     al, [exit_code]
        int     0x21

hook:   cmp     ax, 0x5701
        je      .record
        cmp     ax, 0x4301
        jne     .chain
.record:
        push    di
        mov     di, [cs:log_length]
        cmp     di, LOG_SIZE - 5
        ja      .full
        mov     [cs:log + di], ah
        mov     [cs:log + di + 1], cx
        mov     [cs:log + di + 3], dx
        add     word [cs:log_length], 5
.full:  pop     di
.chain: jmp     far [cs:old_int21]

log_name        db "TRACE.LOG", 0
log_length      dw 0

old_int21       dd 0
saved_sp        dw 0
exit_code       db 0
exec_block      dw 0, 0, 0, 0, 0, 0, 0
program         times 128 db 0
tail            times 130 db 0
log             times LOG_SIZE db 0
stack_top       equ KEEP_PARAGRAPHS * 16 - 2

// A virtual X display for programs that open windows: Xvfb picks a free display
// number itself and names it on the descriptor handed to it.
import { spawn } from 'node:child_process';
import { once } from 'node:events';

export async function startXvfb() {
    const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], {
        stdio: ['ignore', 'ignore', 'inherit', 'pipe'],
    });
    const killOnExit = () => child.kill('SIGTERM');
    process.on('exit', killOnExit);
    const display = await new Promise((resolve, reject) => {
        let output = '';
        child.stdio[3].on('data', (data) => {
            output += data;
            if (output.includes('\n')) resolve(`:${output.trim()}`);
        });
        child.on('error', reject);
        child.on('exit', (code, signal) => reject(new Error(`Xvfb ended (status ${code}, signal ${signal})`)));
    });
    return {
        display,
        async stop() {
            process.off('exit', killOnExit);
            if (child.exitCode === null && child.signalCode === null) {
                child.kill('SIGTERM');
                await once(child, 'exit');
            }
        },
    };
}
